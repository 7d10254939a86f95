ravn_generate(nfkd_tables.h
  COMMAND ${RAVN_PYTHON} tools/gen_nfkd.py ${RAVN_UNICODE_DATA} ${RAVN_GENERATED_DIR}/nfkd_tables.h
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_nfkd.py ${RAVN_UNICODE_DATA})
