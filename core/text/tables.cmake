ravn_generate(bip39_english.h
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${RAVN_NODE_MODULES} ${RAVN_NODE} tools/gen_bip39.mjs ${RAVN_GENERATED_DIR}/bip39_english.h
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_bip39.mjs ${CMAKE_SOURCE_DIR}/package-lock.json)
