# Runs the generator into OUTPUT_DIR and fails unless the log, the meter file and the settings
# it writes equal the shipped ones in SHIPPED_DIR byte for byte.
execute_process(COMMAND ${GENERATOR} --out ${OUTPUT_DIR}/quodata.txt RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "quorvex-makesample failed: ${result}")
endif()
foreach(name quodata.txt meter.csv quorvex.ini)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT_DIR}/${name}
                            ${SHIPPED_DIR}/${name}
                    RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
        message(FATAL_ERROR "${SHIPPED_DIR}/${name} differs from the generator's output "
                            "${OUTPUT_DIR}/${name}")
    endif()
endforeach()
