# How a folder becomes a target. Modules are object libraries, so that types which register themselves are never dropped
# by the linker. A program links velkor_engine, or velkor_game for everything. Each module is also linked alone with the
# modules before it, so that a call into a later module fails to link.

find_package(PkgConfig REQUIRED)

add_library(velkor_engine INTERFACE)
add_library(velkor_game INTERFACE)
target_link_libraries(velkor_game INTERFACE velkor_engine)

# The boundary check holds the order of modules: "<folder> <the first folder of its module>" a line, from src/. A folder
# that it does not name is a module of its own.
set(VELKOR_BOUNDARIES ${PROJECT_SOURCE_DIR}/scripts/check_boundaries.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELKOR_BOUNDARIES})
execute_process(COMMAND ${VELKOR_BOUNDARIES} --modules OUTPUT_VARIABLE lines COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" lines "${lines}")
set(VELKOR_FOLDERS)
set(VELKOR_MODULES)
foreach(line ${lines})
  string(REPLACE " " ";" line ${line})
  list(GET line 0 folder)
  list(GET line 1 module)
  list(APPEND VELKOR_FOLDERS ${folder})
  list(APPEND VELKOR_MODULES ${module})
endforeach()

# The first folder of the module that `folder`, from src/, belongs to.
function(velkor_module_of folder result)
  list(FIND VELKOR_FOLDERS ${folder} index)
  if(index GREATER_EQUAL 0)
    list(GET VELKOR_MODULES ${index} folder)
  endif()
  set(${result} ${folder} PARENT_SCOPE)
endfunction()

# Adds every folder that matches one of the patterns and has a CMakeLists.txt, those of each pattern in the order of
# modules.
function(velkor_add_subdirectories)
  foreach(pattern ${ARGN})
    file(GLOB lists CONFIGURE_DEPENDS ${pattern}/CMakeLists.txt)
    set(ranked)
    foreach(list ${lists})
      cmake_path(GET list PARENT_PATH folder)
      cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/src OUTPUT_VARIABLE name)
      list(FIND VELKOR_FOLDERS ${name} rank)
      if(rank LESS 0)
        list(LENGTH VELKOR_FOLDERS rank)
      endif()
      math(EXPR rank "${rank} + 10000" OUTPUT_FORMAT DECIMAL)  # of one width, to sort as text
      list(APPEND ranked "${rank}|${folder}")
    endforeach()
    list(SORT ranked)
    foreach(entry ${ranked})
      string(REGEX REPLACE "^[0-9]+[|]" "" folder ${entry})
      add_subdirectory(${folder})
    endforeach()
  endforeach()
endfunction()

# Gives a target, and no other, the headers of Debian libraries: PACKAGES by pkg-config name, LIBRARIES by linker name.
function(velkor_use_libraries target)
  cmake_parse_arguments(ARG "" "" "PACKAGES;LIBRARIES" ${ARGN})
  foreach(package ${ARG_PACKAGES})
    pkg_check_modules(${package} REQUIRED QUIET ${package})
    target_include_directories(${target} SYSTEM PRIVATE ${${package}_INCLUDE_DIRS})
    target_compile_options(${target} PRIVATE ${${package}_CFLAGS_OTHER})  # "-isystem" is not among the folders above
    list(APPEND ARG_LIBRARIES ${${package}_LINK_LIBRARIES})
  endforeach()
  target_link_libraries(${target} PUBLIC ${ARG_LIBRARIES})
endfunction()

# Makes src/<layer>/<name>/ the target <layer>_<name>, or adds it to the target of the first folder of its module. Takes
# the arguments of velkor_use_libraries.
function(velkor_module)
  cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/src OUTPUT_VARIABLE folder)
  velkor_module_of(${folder} module)
  cmake_path(SET first ${PROJECT_SOURCE_DIR}/src/${module})
  cmake_path(GET first FILENAME name)
  cmake_path(GET first PARENT_PATH parent)
  cmake_path(GET parent FILENAME layer)
  set(target ${layer}_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
  if(NOT sources)
    return()
  endif()
  if(TARGET ${target})
    target_sources(${target} PRIVATE ${sources})
    set_source_files_properties(${sources} TARGET_DIRECTORY ${target}
                                PROPERTIES OBJECT_DEPENDS ${PROJECT_BINARY_DIR}/pch.pch)
  else()
    add_library(${target} OBJECT ${sources})
    velkor_use_pch(${target} pch)
    target_sources(velkor_${layer} INTERFACE $<TARGET_OBJECTS:${target}>)
    target_link_libraries(velkor_${layer} INTERFACE ${target})
    set_property(GLOBAL PROPERTY VELKOR_TARGET_OF_${module} ${target})
  endif()
  velkor_use_libraries(${target} ${ARGN})
endfunction()

# Links a program of each module and those before it alone, which does nothing but fails to link when the module calls
# into a later one. Run once all folders are added.
function(velkor_check_module_order)
  set(main ${PROJECT_BINARY_DIR}/module_order/main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  add_library(velkor_module_order_main OBJECT ${main})
  set(linked)
  list(REMOVE_DUPLICATES VELKOR_MODULES)
  foreach(module ${VELKOR_MODULES})
    get_property(target GLOBAL PROPERTY VELKOR_TARGET_OF_${module})
    if(NOT target)
      continue()
    endif()
    list(APPEND linked ${target})
    add_executable(order_${target} $<TARGET_OBJECTS:velkor_module_order_main>)
    target_link_libraries(order_${target} PRIVATE ${linked})
    target_link_options(order_${target} PRIVATE -s)
    set_target_properties(order_${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/module_order)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL velkor_check_module_order)

# Links a program of one source file with the engine, and with the game too if it includes any of it.
function(velkor_link_what_it_includes target source)
  file(STRINGS ${source} uses_game REGEX "#include \"(tests/)?game/")
  if(uses_game)
    target_link_libraries(${target} PRIVATE velkor_game)
  else()
    target_link_libraries(${target} PRIVATE velkor_engine)
  endif()
endfunction()
