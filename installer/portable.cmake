# Makes the portable zip: cmake -DZIP=<zip file> -DFOLDER=<folder of the programs> -P portable.cmake
# The programs (and the help file when the build made it) lie at the zip's top level.
set(names TyvoTodoList.exe tyvoquit.exe)
if(EXISTS ${FOLDER}/tyvotodolist.chm)
    list(APPEND names tyvotodolist.chm)
endif()
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip -- ${names}
    WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "Could not make ${ZIP}")
endif()
