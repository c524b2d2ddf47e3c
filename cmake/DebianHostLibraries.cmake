# For the Windows cross build: the libraries the build takes from Debian's packages without a
# Windows build of their own. Header-only ones are read from Debian's include folder through a
# folder that holds only them (never all of /usr/include, whose glibc headers would shadow
# MinGW's); GoogleTest is built from Debian's sources with the cross compiler.
set(QEL_DEBIAN_INCLUDE /usr/include CACHE PATH "Debian's include folder")
set(QEL_DEBIAN_GOOGLETEST /usr/src/googletest CACHE PATH "Debian's GoogleTest sources")

set(qel_host_headers ${CMAKE_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${qel_host_headers})
foreach(header nlohmann xxhash.h)
  if(NOT EXISTS ${QEL_DEBIAN_INCLUDE}/${header})
    message(FATAL_ERROR "${QEL_DEBIAN_INCLUDE}/${header} is missing: install nlohmann-json3-dev and libxxhash-dev")
  endif()
  file(CREATE_LINK ${QEL_DEBIAN_INCLUDE}/${header} ${qel_host_headers}/${header} SYMBOLIC)
endforeach()

# nlohmann-json: header-only.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${qel_host_headers})
# xxhash: header-only use (XXH_INLINE_ALL); the core includes it through this folder.
include_directories(SYSTEM ${qel_host_headers})

# GoogleTest, built here with the cross compiler, under the names find_package(GTest) gives.
function(qel_add_cross_googletest)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)  # matchers such as ThrowsMessage
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QEL_DEBIAN_GOOGLETEST} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # (GoogleTest 1.11 and later make GTest::gtest and GTest::gtest_main themselves.)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
  if(NOT TARGET GTest::gmock)
    add_library(GTest::gmock ALIAS gmock)
  endif()
endfunction()
