# QEL_GIT_REVISION: what `git describe` says of the checkout the build is made from, or "" when
# it is not made from one (a source archive, no git). Written into generated/app_revision.h;
# cmake runs again when HEAD moves, so the revision follows new commits.
set(QEL_GIT_REVISION "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --tags --abbrev=12
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE _qel_describe OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _qel_describe_result ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE _qel_git_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _qel_git_dir_result ERROR_QUIET)
  if(_qel_describe_result EQUAL 0 AND _qel_git_dir_result EQUAL 0)
    set(QEL_GIT_REVISION "${_qel_describe}")
    foreach(_qel_watched HEAD logs/HEAD)
      if(EXISTS "${_qel_git_dir}/${_qel_watched}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                     "${_qel_git_dir}/${_qel_watched}")
      endif()
    endforeach()
  endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/../src/app_revision.h.in
               ${CMAKE_BINARY_DIR}/generated/app_revision.h @ONLY)
