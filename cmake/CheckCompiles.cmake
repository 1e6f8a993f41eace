# Compiles one source as the build would (its command in compile_commands.json), checking it
# without writing an object file (-fsyntax-only): the benchmarks' sources in a build that does
# not build the benchmarks themselves.
#   cmake -DCOMMANDS=<compile_commands.json> -DSOURCE=<the source> -P CheckCompiles.cmake

cmake_minimum_required(VERSION 3.25)

file(READ "${COMMANDS}" commands)
# The entry of the source alone: its object, from the brace before its "file" to the one after.
string(FIND "${commands}" "\"file\": \"${SOURCE}\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SOURCE} has no compile command in ${COMMANDS}")
endif()
string(SUBSTRING "${commands}" 0 ${at} before)
string(FIND "${before}" "{" begin REVERSE)
string(SUBSTRING "${commands}" ${begin} -1 entry)
string(FIND "${entry}" "}" end)
math(EXPR end "${end} + 1")
string(SUBSTRING "${entry}" 0 ${end} entry)
string(JSON command GET "${entry}" command)
string(JSON directory GET "${entry}" directory)

separate_arguments(arguments UNIX_COMMAND "${command}")
list(FIND arguments -o output)
if(output GREATER -1)
  list(REMOVE_AT arguments ${output})
  list(REMOVE_AT arguments ${output})
endif()
execute_process(COMMAND ${arguments} -fsyntax-only WORKING_DIRECTORY "${directory}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SOURCE} does not compile")
endif()
