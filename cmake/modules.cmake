# How a folder becomes a target. Modules are object libraries, so that types which register themselves are never dropped
# by the linker. A program links velkor_engine, or velkor_game for everything.

find_package(PkgConfig REQUIRED)

add_library(velkor_engine INTERFACE)
add_library(velkor_game INTERFACE)
target_link_libraries(velkor_game INTERFACE velkor_engine)

# Adds every folder that matches one of the patterns and has a CMakeLists.txt.
function(velkor_add_subdirectories)
  foreach(pattern ${ARGN})
    file(GLOB lists CONFIGURE_DEPENDS ${pattern}/CMakeLists.txt)
    foreach(list ${lists})
      cmake_path(GET list PARENT_PATH folder)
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

# Makes src/<layer>/<name>/ the target <layer>_<name>. Takes the arguments of velkor_use_libraries.
function(velkor_module)
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME name)
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR PARENT_PATH parent)
  cmake_path(GET parent FILENAME layer)
  set(target ${layer}_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${target} OBJECT ${sources})
  velkor_use_pch(${target} pch)
  velkor_use_libraries(${target} ${ARGN})
  target_sources(velkor_${layer} INTERFACE $<TARGET_OBJECTS:${target}>)
  target_link_libraries(velkor_${layer} INTERFACE ${target})
endfunction()

# Links a program of one source file with the engine, and with the game too if it includes any of it.
function(velkor_link_what_it_includes target source)
  file(STRINGS ${source} uses_game REGEX "#include \"(tests/)?game/")
  if(uses_game)
    target_link_libraries(${target} PRIVATE velkor_game)
  else()
    target_link_libraries(${target} PRIVATE velkor_engine)
  endif()
endfunction()
