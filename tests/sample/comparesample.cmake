# Runs the generator and fails unless its output equals the shipped sample byte for byte.
execute_process(COMMAND ${GENERATOR} --out ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "quorvex-makesample failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${SHIPPED}
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${SHIPPED} differs from the generator's output ${OUTPUT}")
endif()
