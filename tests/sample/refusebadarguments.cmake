# Runs the generator with each bad command line and fails unless every one is refused with
# status 2 and a message, and writes no file.
foreach(arguments "--days;0" "--days;100001" "--days;x" "--days;12x" "--days;" "--days"
                  "--frobnicate;1")
    file(REMOVE ${OUTPUT})
    execute_process(COMMAND ${GENERATOR} ${arguments} --out ${OUTPUT}
                    RESULT_VARIABLE result ERROR_VARIABLE message)
    if(NOT result EQUAL 2 OR NOT message MATCHES "quorvex-makesample: " OR EXISTS ${OUTPUT})
        message(FATAL_ERROR "'${arguments}': status ${result}, message '${message}'")
    endif()
endforeach()
