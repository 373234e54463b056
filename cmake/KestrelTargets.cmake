# Helpers that turn one source folder into one target.
#
# A folder's sources are found by globbing, so adding a file needs no edit here. Files meant for one
# operating system say so in their path: "_win32" / "/win32/" for Windows, "_posix" / "/posix/" for
# everything else. Only the files for the system being built are compiled.

set(KESTREL_OWN_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false positives inside std::string at -O3 (GCC bug 105329).
  list(APPEND KESTREL_OWN_WARNINGS -Wno-restrict)
endif()

function(kestrel_sources out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  set(picked)
  foreach(f IN LISTS all)
    file(RELATIVE_PATH rel "${dir}" "${f}")
    if(WIN32)
      if(rel MATCHES "(^|/)posix/" OR rel MATCHES "_posix\\.(c|cpp)$")
        continue()
      endif()
    else()
      if(rel MATCHES "(^|/)win32/" OR rel MATCHES "_win32\\.(c|cpp)$")
        continue()
      endif()
    endif()
    list(APPEND picked "${f}")
  endforeach()
  set(${out} ${picked} PARENT_SCOPE)
endfunction()

function(kestrel_warnings target)
  target_compile_options(${target} PRIVATE ${KESTREL_OWN_WARNINGS})
endfunction()

# kestrel_library(<name> DEPS <targets...> [EXCLUDE <files...>]): a static library of the current
# source folder, without the files named after EXCLUDE (relative to the folder).
function(kestrel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  kestrel_sources(srcs "${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(f IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM srcs "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
  endforeach()
  if(NOT srcs)
    # A folder with headers only (or none yet) still gives its dependants the include path.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  kestrel_warnings(${name})
endfunction()

# kestrel_test(<name> DEPS <targets...> [SHARDS <n>]): one GoogleTest program from the current
# test folder. With SHARDS, ctest runs the program as n parts (GoogleTest's sharding: test i in part
# i mod n), listed first, so a long end-to-end program spreads over the machine's cores instead of
# holding one while the others sit idle.
function(kestrel_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS" ${ARGN})
  kestrel_sources(srcs "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kestrel_test_support kestrel_gtest_main)
  kestrel_warnings(${name})
  if(NOT ARG_SHARDS)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE ${last})
    math(EXPR part "${i} + 1")
    set(test "${name}_${part}of${ARG_SHARDS}")
    add_test(NAME ${test} COMMAND ${name} --gtest_brief=1
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${test} PROPERTIES TIMEOUT 600 COST 1000
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()
