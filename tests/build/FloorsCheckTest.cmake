cmake_minimum_required(VERSION 3.25)
# Configures the floors fixture once per edge: the plain tree must pass, and
# each bad edge must stop the configuration with a message naming it.
# cmake -DROOT=<source root> -DWORK=<scratch folder> -P FloorsCheckTest.cmake
set(cases
    "none|"
    "upward|fixture_low (low, floor 0) links fixture_high (high, floor 1)"
    "sideways|fixture_side (side, floor 1) links fixture_high (high, floor 1)"
    "core_to_screens|loop: ")
foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 edge)
    list(GET parts 1 expected)
    file(REMOVE_RECURSE "${WORK}/${edge}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S "${ROOT}/tests/build/floors" -B "${WORK}/${edge}"
                -DVELATRIX_ROOT=${ROOT} -DEDGE=${edge}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "the plain fixture was refused:\n${err}")
        endif()
    else()
        if(result EQUAL 0)
            message(FATAL_ERROR "edge '${edge}' was accepted")
        endif()
        string(FIND "${err}" "${expected}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "edge '${edge}' refused without naming it:\n${err}")
        endif()
    endif()
endforeach()
