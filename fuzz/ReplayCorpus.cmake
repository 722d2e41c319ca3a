# Replays a corpus through a harness's replay program with TMPDIR set to a fresh folder
# of the test's own, and fails when the replay fails or leaves anything in that folder
# (a harness's program folder, a file it wrote), so the tests leave nothing in /tmp.
#   cmake -DREPLAY=<program> -DCORPUS=<folder> -DTMP=<folder> -P ReplayCorpus.cmake
file(REMOVE_RECURSE "${TMP}")
file(MAKE_DIRECTORY "${TMP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${TMP}" "${REPLAY}" "${CORPUS}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay failed (${rc})")
endif()
file(GLOB left LIST_DIRECTORIES true RELATIVE "${TMP}" "${TMP}/*" "${TMP}/.*")
if(left)
  message(FATAL_ERROR "the replay left behind in TMPDIR: ${left}")
endif()
file(REMOVE_RECURSE "${TMP}")
