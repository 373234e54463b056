# GoogleTest: the system's packaged libraries natively, built from Debian's googletest sources
# when cross-compiling with MinGW-w64.
if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  add_library(kestrel_gtest_main INTERFACE)
  target_link_libraries(kestrel_gtest_main INTERFACE gmock gtest_main)
else()
  find_package(GTest REQUIRED)
  add_library(kestrel_gtest_main INTERFACE)
  target_link_libraries(kestrel_gtest_main INTERFACE GTest::gmock GTest::gtest_main)
endif()
