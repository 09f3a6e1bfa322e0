# Fails when a committed DOT file in docs/ is not what forms_graph writes now.
# Called with -DTOOL=<forms_graph> -DDOCS=<docs folder>, and for a cross
# build -DEMULATOR=<the command that runs it, its words separated by '|'>.
string(REPLACE "|" ";" emulator "${EMULATOR}")
foreach(form raw managed)
  execute_process(COMMAND ${emulator} ${TOOL} ${form} OUTPUT_VARIABLE drawn RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "forms_graph ${form} failed: ${status}")
  endif()
  file(READ ${DOCS}/${form}_form.dot committed)
  if(NOT drawn STREQUAL committed)
    message(FATAL_ERROR "docs/${form}_form.dot is not what forms_graph draws now: run tools/draw-pictures")
  endif()
endforeach()
