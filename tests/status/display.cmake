kvx_add_test(test_status_decode SOURCES test_status_decode.cpp LIBS kvx_status kvx_test_support LABEL Unit)
kvx_add_test(test_status_display SOURCES test_status_display.cpp LIBS kvx_status kvx_test_support LABEL Unit)
