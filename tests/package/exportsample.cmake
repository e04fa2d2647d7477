# exportsample(EXPORTER FOLDER): runs an installed quorvex-export on the installed sample in
# FOLDER and fails unless it writes one row per day of the sample, the first for its first day.
function(exportsample exporter folder)
    execute_process(COMMAND ${exporter} ${folder} RESULT_VARIABLE exported OUTPUT_VARIABLE csv
                    ERROR_VARIABLE errors)
    if(NOT exported EQUAL 0)
        message(FATAL_ERROR "${exporter} failed on ${folder}: ${errors}")
    endif()
    # One line per day in the sample (each ends in CR LF).
    file(STRINGS ${folder}/quodata.txt samplelines)
    list(LENGTH samplelines days)
    file(READ ${folder}/quodata.txt sample)
    string(REGEX REPLACE "[^\n]" "" newlines "${csv}")
    string(LENGTH "${newlines}" rows)
    math(EXPR datarows "${rows} - 1")
    if(NOT datarows EQUAL days)
        message(FATAL_ERROR "${exporter} wrote ${datarows} rows for the sample's ${days} days")
    endif()
    string(REGEX MATCH "^date,[^\n]*\n([^,]*)," first "${csv}")
    set(firstrow "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^[^,]*" firstlabel "${sample}")
    if(NOT firstrow STREQUAL firstlabel)
        message(FATAL_ERROR
                "the first row is for '${firstrow}', not the sample's first day '${firstlabel}'")
    endif()
endfunction()
