# Copies the shipped data folder beside the programs (nothing to do while it is empty).
if(EXISTS "${SRC}")
  file(COPY "${SRC}/" DESTINATION "${DST}")
endif()
