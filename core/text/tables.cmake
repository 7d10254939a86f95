ravn_generate(bip39_english.h
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${RAVN_NODE_MODULES} ${RAVN_NODE} tools/gen_bip39.mjs ${RAVN_GENERATED_DIR}/bip39_english.h
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_bip39.mjs ${CMAKE_SOURCE_DIR}/package-lock.json)
ravn_generate(nfkd_tables.h
  COMMAND ${RAVN_PYTHON} tools/gen_nfkd.py ${RAVN_UNICODE_DATA} ${RAVN_GENERATED_DIR}/nfkd_tables.h
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_nfkd.py ${RAVN_UNICODE_DATA})
