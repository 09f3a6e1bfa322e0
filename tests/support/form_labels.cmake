# Included by CTest after the GoogleTest programs' tests are listed (a cross
# build lists them only then): each test of a form gets the form's name as
# a label besides its program's. A program's test is the raw form's where
# the program's name starts with raw_form_, where the program tests both
# forms (form_label_both), or where the test's name ends in /raw_form, as a
# test of the programs that takes each in turn does; the same for the
# managed form.
#
#   form_label_programs: the programs' names, as grammar_forms_test has them
#   form_label_both:     those of them whose every test is of both forms
foreach(program IN LISTS form_label_programs)
  list(FIND form_label_both ${program} of_both)
  foreach(test IN LISTS grammar_forms_${program}_TESTS)
    set(labels ${program})
    foreach(form raw_form managed_form)
      if(program MATCHES "^${form}_" OR NOT of_both EQUAL -1 OR test MATCHES "/${form}( |$)")
        list(APPEND labels ${form})
      endif()
    endforeach()
    set_tests_properties("${test}" PROPERTIES LABELS "${labels}")
  endforeach()
endforeach()
