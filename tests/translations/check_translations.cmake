# Runs lupdate over the window program's sources into a copy of each translation and fails when
# the copy differs from the translation as committed: a text added to the sources, a text changed
# or gone from them, or an entry left unfinished. `cmake --build <build> --target
# update_translations` brings the translations up to date; then translate what it marks.
#
# -D LUPDATE=<lupdate> -D SOURCE_DIR=<project> -D WORK_DIR=<folder for the copies>
include(${SOURCE_DIR}/translations/sources.cmake)
file(GLOB translations ${SOURCE_DIR}/translations/*.ts)
if(NOT translations)
    message(FATAL_ERROR "no translations in ${SOURCE_DIR}/translations")
endif()
set(failed FALSE)
foreach(translation ${translations})
    get_filename_component(name ${translation} NAME)
    set(copy ${WORK_DIR}/${name})
    configure_file(${translation} ${copy} COPYONLY)
    # English's own file holds only the texts with plural forms.
    set(only)
    if(name MATCHES "_en\\.ts$")
        set(only -pluralonly)
    endif()
    execute_process(COMMAND ${LUPDATE} ${CORVELLE_LUPDATE_OPTIONS} ${only} -ts ${copy}
                    WORKING_DIRECTORY ${SOURCE_DIR}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(result)
        message(FATAL_ERROR "lupdate failed on ${name}:\n${output}${errors}")
    endif()
    file(READ ${translation} committed)
    file(READ ${copy} updated)
    string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"(unfinished|vanished|obsolete)\""
           open "${updated}")
    if(NOT updated STREQUAL committed OR open)
        set(failed TRUE)
        message("${name} is not up to date with the sources:\n${output}")
        foreach(entry ${open})
            message("  ${entry}")
        endforeach()
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "translations out of date")
endif()
