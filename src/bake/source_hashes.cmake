# Writes OUTPUT, which defines SourceHash(): a hash of the code in each sub-folder, and of each header there with its
# source file, so that a change rebakes only what it can affect.

set(root ${CMAKE_CURRENT_LIST_DIR})
file(GLOB_RECURSE files RELATIVE ${root} ${root}/*.cpp ${root}/*.h)
list(FILTER files INCLUDE REGEX /)
foreach(file ${files})
  file(READ ${root}/${file} text)
  string(REGEX REPLACE "[ \n]+" "" text "${text}")  # formatting changes nothing
  string(REGEX MATCH "^[^/]+" folder ${file})
  string(REGEX MATCH "^[^.]+" stem ${file})
  foreach(code ${folder} ${stem})
    string(SHA1 hash_${code} "${hash_${code}}${text}")
    list(APPEND codes ${code})
  endforeach()
endforeach()

list(REMOVE_DUPLICATES codes)
foreach(code ${codes})
  string(APPEND cases "  if (code == \"${code}\") return \"${hash_${code}}\";\n")
endforeach()
file(WRITE ${OUTPUT} "#include \"bake/recipe_kind.h\"

std::string_view velkor::bake::SourceHash(std::string_view code) {
${cases}  throw BakeError(fmt::format(\"src/bake has no {}\", code));
}
")
