# cmake -DINPUT=SHIPPED -DOUTPUT=FILE -P CopyIfAbsent.cmake
#
# The shipped file, put at OUTPUT only when nothing is there yet: what is
# there is the user's (an edited configuration), and no build replaces it.
# A dangling link counts as there too: it is the user's to mend.
if(EXISTS "${OUTPUT}" OR IS_SYMLINK "${OUTPUT}")
  return()
endif()
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(COPY_FILE "${INPUT}" "${OUTPUT}")
