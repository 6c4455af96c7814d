# The live status display: reply decoding, gauge and indicator updates.
list(APPEND KVX_STATUS_DISPLAY_SOURCES
  status_decode.h
  status_decode.cpp
  status_display.h
  status_display.cpp
  indicator_lamp.h
  indicator_lamp.cpp)
