# libxlsxwriter, as the target qel::xlsxwriter. On Linux from Debian's libxlsxwriter-dev through
# pkg-config. For Windows, a static build for MinGW (lib/libxlsxwriter.a, include/xlsxwriter.h,
# on MinGW's zlib): in QEL_XLSXWRITER_PREFIX or a prefix on CMAKE_PREFIX_PATH, else under the
# toolchain's find root. A cross build without it still builds, and its export then refuses the
# workbook format (QEL_HAVE_XLSXWRITER is OFF, and the tests that write workbooks are left out).
set(QEL_XLSXWRITER_PREFIX "" CACHE PATH "Folder holding include/xlsxwriter.h and lib/libxlsxwriter.a")

add_library(qel::xlsxwriter INTERFACE IMPORTED GLOBAL)
if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QEL_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
  target_link_libraries(qel::xlsxwriter INTERFACE PkgConfig::QEL_XLSXWRITER)
  target_compile_definitions(qel::xlsxwriter INTERFACE QEL_HAVE_XLSXWRITER=1)
  set(QEL_HAVE_XLSXWRITER ON)
  return()
endif()

# The prefixes named first, as they are (the toolchain's find root would re-root them), then
# the find root itself (MinGW's own folder, where libz-mingw-w64-dev puts zlib).
set(qel_prefixes ${QEL_XLSXWRITER_PREFIX} ${CMAKE_PREFIX_PATH})
if(qel_prefixes)
  set(qel_named PATHS ${qel_prefixes} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_path(QEL_XLSXWRITER_INCLUDE_DIR xlsxwriter.h PATH_SUFFIXES include ${qel_named})
  find_library(QEL_XLSXWRITER_LIBRARY NAMES libxlsxwriter.a xlsxwriter PATH_SUFFIXES lib
               ${qel_named})
  find_library(QEL_ZLIB_LIBRARY NAMES libz.a z PATH_SUFFIXES lib ${qel_named})
endif()
find_path(QEL_XLSXWRITER_INCLUDE_DIR xlsxwriter.h)
find_library(QEL_XLSXWRITER_LIBRARY NAMES libxlsxwriter.a xlsxwriter)
find_library(QEL_ZLIB_LIBRARY NAMES libz.a z)
if(QEL_XLSXWRITER_INCLUDE_DIR AND QEL_XLSXWRITER_LIBRARY AND QEL_ZLIB_LIBRARY)
  message(STATUS "libxlsxwriter: ${QEL_XLSXWRITER_LIBRARY}")
  target_include_directories(qel::xlsxwriter SYSTEM INTERFACE ${QEL_XLSXWRITER_INCLUDE_DIR})
  target_link_libraries(qel::xlsxwriter INTERFACE ${QEL_XLSXWRITER_LIBRARY} ${QEL_ZLIB_LIBRARY})
  target_compile_definitions(qel::xlsxwriter INTERFACE QEL_HAVE_XLSXWRITER=1)
  set(QEL_HAVE_XLSXWRITER ON)
else()
  message(WARNING "libxlsxwriter for Windows not found (set QEL_XLSXWRITER_PREFIX, or put its "
                  "prefix on CMAKE_PREFIX_PATH): qeldb.exe will refuse the workbook format")
  target_compile_definitions(qel::xlsxwriter INTERFACE QEL_HAVE_XLSXWRITER=0)
  set(QEL_HAVE_XLSXWRITER OFF)
endif()
