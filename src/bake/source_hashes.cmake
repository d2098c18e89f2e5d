# Writes OUTPUT, which defines SourceHash(): a hash of each sub-folder's code, so that a change rebakes what it can affect.

file(GLOB entries RELATIVE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/*)
foreach(folder ${entries})
  file(GLOB_RECURSE files ${CMAKE_CURRENT_LIST_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/${folder}/*.h)
  set(hash "")
  foreach(file ${files})
    file(READ ${file} text)
    string(REGEX REPLACE "[ \n]+" "" text "${text}")  # formatting changes nothing
    string(SHA1 hash "${hash}${text}")
  endforeach()
  if(files)
    string(APPEND cases "  if (folder == \"${folder}\") return \"${hash}\";\n")
  endif()
endforeach()

file(WRITE ${OUTPUT} "#include \"bake/recipe_kind.h\"

std::string_view velkor::bake::SourceHash(std::string_view folder) {
${cases}  return {};
}
")
