# Compiler flags, ccache and the precompiled headers.

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  message(FATAL_ERROR "g++ below 13 miscompiles coroutines. Use the presets, which choose clang-19.")
endif()

# No fused multiply-add: one seed gives one match on every processor.
set(VELKOR_FLAGS -std=c++20 -pthread -fPIE -ffp-contract=off -fno-math-errno -g1)
set(VELKOR_OPTIMISE -O2)
add_link_options(-fuse-ld=mold -pthread)
if(VELKOR_SANITIZE)
  set(VELKOR_OPTIMISE -O1)
  list(APPEND VELKOR_FLAGS -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
add_compile_options(${VELKOR_FLAGS} -Wall -Wextra -Werror -Wno-missing-field-initializers)
include_directories(${PROJECT_SOURCE_DIR}/src)

# Paths are made relative to the checkout, so checkouts in different folders share one cache.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

# Declares the precompiled header cmake/<name>.h. CMake's own support writes the checkout's path into the result, which
# defeats ccache; a header that holds only system headers and is read from standard input gives the same bytes anywhere.
function(velkor_declare_pch name optimise)
  set(header ${PROJECT_SOURCE_DIR}/cmake/${name}.h)
  set(output ${PROJECT_BINARY_DIR}/${name}.pch)
  add_custom_command(OUTPUT ${output} DEPENDS ${header} DEPFILE ${output}.d WORKING_DIRECTORY /
    COMMAND ${CMAKE_CXX_COMPILER} ${VELKOR_FLAGS} ${optimise} -fpch-instantiate-templates -Xclang -fno-pch-timestamp
            -MD -MF ${output}.d -x c++-header - -o ${output} < ${header})
  add_custom_target(${name} DEPENDS ${output})
  set_target_properties(${name} PROPERTIES FLAGS "${optimise};SHELL:-Xclang -include-pch -Xclang ${output}")
endfunction()

function(velkor_use_pch target name)
  target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${name},FLAGS>)
  add_dependencies(${target} ${name})
  get_target_property(sources ${target} SOURCES)
  set_source_files_properties(${sources} PROPERTIES OBJECT_DEPENDS ${PROJECT_BINARY_DIR}/${name}.pch)
endfunction()

velkor_declare_pch(pch ${VELKOR_OPTIMISE})
velkor_declare_pch(test_pch -O0)
