# Which code may include system headers: only src/platform (and src/registry's Windows half).
# Every other folder under src/, a new one too, is core or window: the core and qeldb (support,
# commit, reader, export, cleaner, cli, ...) include the C++ standard library, the two
# header-only libraries and libxlsxwriter (portable C, built for each system), nothing else; the window (src/ui, src/app) may use Qt but no POSIX or
# Windows header, so that it builds for Windows with a Qt for MinGW.
# cmake -DSOURCE_DIR=... -P system_headers.cmake
cmake_minimum_required(VERSION 3.25)
# emmintrin.h: the compiler's own SSE2 intrinsics, on every x86-64 system alike.
set(allowed_in_core "xxhash.h" "nlohmann/json.hpp" "emmintrin.h" "xlsxwriter.h")
# The window's one native part: it reads the window system's close request itself (X or
# Windows), because Qt drops a close aimed at a window that a modal box blocks.
set(native_in_window "src/ui/close_request_watch.cpp" "src/ui/x_atom.h")
set(faults "")
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(folders "")
foreach(entry ${entries})
  if(IS_DIRECTORY ${SOURCE_DIR}/src/${entry} AND NOT entry MATCHES "^(platform|registry)$")
    list(APPEND folders ${entry})
  endif()
endforeach()
foreach(folder ${folders})
  file(GLOB_RECURSE sources ${SOURCE_DIR}/src/${folder}/*.cpp ${SOURCE_DIR}/src/${folder}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*" "\\1" header "${line}")
      if(folder MATCHES "^(ui|app)$")
        # Qt headers and the C++ standard library; no ".h" header of the system.
        set(bad FALSE)
        if(header MATCHES "\\.h$" OR header MATCHES "/")
          set(bad TRUE)
        endif()
      else()
        set(bad FALSE)
        if((header MATCHES "\\.h$" OR header MATCHES "/" OR header MATCHES "^Q")
           AND NOT header IN_LIST allowed_in_core)
          set(bad TRUE)
        endif()
      endif()
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
      if(bad AND NOT shown IN_LIST native_in_window)
        list(APPEND faults "${shown}: <${header}>")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "system headers outside src/platform:\n  ${text}")
endif()
