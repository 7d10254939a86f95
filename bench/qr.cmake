# bench_qr measures libqrencode in the same process as our encoder.
find_package(PkgConfig REQUIRED)
pkg_check_modules(RAVN_BENCH_QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_link_libraries(bench_qr PRIVATE PkgConfig::RAVN_BENCH_QRENCODE)
