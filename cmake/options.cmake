# What every target of the project builds with: the warning set, on g++ and
# clang (CI turns warnings into errors through CMAKE_COMPILE_WARNING_AS_ERROR),
# and the sanitizers when GRAMMAR_FORMS_SANITIZE names some.
set(GRAMMAR_FORMS_SANITIZE "" CACHE STRING
    "Sanitizers to build every target with, as -fsanitize takes them (address,undefined), or empty")

function(project_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wnon-virtual-dtor -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Woverloaded-virtual)
  if(GRAMMAR_FORMS_SANITIZE)
    target_compile_options(${target} PRIVATE
      -fsanitize=${GRAMMAR_FORMS_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_definitions(${target} PRIVATE _GLIBCXX_ASSERTIONS)
    target_link_options(${target} PRIVATE -fsanitize=${GRAMMAR_FORMS_SANITIZE})
  endif()
endfunction()
