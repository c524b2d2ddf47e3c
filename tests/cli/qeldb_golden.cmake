# The golden databases through the qeldb program itself (under Wine in the Windows build):
# every report pane, both filter outputs and the export, byte for byte, as golden_test.cpp
# compares them in process; the input unchanged, standard error as the pass leaves it.
# cmake -DQELDB=... -DGOLDEN=... -DWORK=... [-DEMULATOR=...] -P qeldb_golden.cmake
file(MAKE_DIRECTORY ${WORK})
function(expect_same what actual expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${actual} ${expected}
                  RESULT_VARIABLE differs)
  if(differs)
    message(SEND_ERROR "${what}: ${actual} differs from ${expected}")
  endif()
endfunction()
function(run_qeldb what expected_err)
  execute_process(COMMAND ${EMULATOR} ${QELDB} ${ARGN} OUTPUT_FILE ${WORK}/stdout
                  ERROR_VARIABLE err RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(SEND_ERROR "${what}: exit ${code}: ${err}")
  elseif(NOT err STREQUAL expected_err)
    message(SEND_ERROR "${what}: standard error holds [${err}], not [${expected_err}]")
  endif()
endfunction()

set(closing "Saved to dbout.sds.  You must now manually deduct the deleted objects from the object count, rename the file and place it in the autosave folder then start up the server.\n")
foreach(name header_texts map_3x2 accounts_merge ai_retention realistic_campaign)
  set(input ${GOLDEN}/${name}.sds)
  file(SHA256 ${input} before)
  foreach(pane campaign map statistics players)
    run_qeldb("${name} report --pane ${pane}" "" report ${input} --pane ${pane})
    expect_same("${name} report --pane ${pane}" ${WORK}/stdout ${GOLDEN}/${name}.report.${pane})
  endforeach()

  file(REMOVE_RECURSE ${WORK}/out)
  file(MAKE_DIRECTORY ${WORK}/out)
  # The closing message, then the read-back check's line, whose counts differ per database.
  execute_process(COMMAND ${EMULATOR} ${QELDB} filter ${input} --out ${WORK}/out --quiet
                          --pane statistics
                  OUTPUT_FILE ${WORK}/stdout ERROR_VARIABLE err RESULT_VARIABLE code)
  if(NOT code EQUAL 0 OR NOT err MATCHES "^${closing}Verified: [0-9]+ records kept, [0-9]+ dropped\n$")
    message(SEND_ERROR "${name} filter: exit ${code}: ${err}")
  endif()
  expect_same("${name} filter --pane statistics" ${WORK}/stdout ${GOLDEN}/${name}.filter.statistics)
  expect_same("${name} filter dbout.sds" ${WORK}/out/dbout.sds ${GOLDEN}/${name}.filter.dbout)
  expect_same("${name} filter deleted_objects.sds" ${WORK}/out/deleted_objects.sds
              ${GOLDEN}/${name}.filter.deleted)

  run_qeldb("${name} players" "" players ${input} --out ${WORK}/out/players.xls)
  expect_same("${name} players" ${WORK}/out/players.xls ${GOLDEN}/${name}.export.data)

  file(SHA256 ${input} after)
  if(NOT before STREQUAL after)
    message(SEND_ERROR "${name}: the input was changed")
  endif()
endforeach()
