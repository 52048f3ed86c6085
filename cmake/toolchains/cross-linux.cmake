# What the Linux cross builds share: the compiler named by its triple, the
# target's files under /usr/<triple>, static programs run by the emulator.
# GoogleTest's project also enables C.
set(CMAKE_C_COMPILER "${ZELK_CROSS_TRIPLE}-gcc")
set(CMAKE_CXX_COMPILER "${ZELK_CROSS_TRIPLE}-g++")
set(CMAKE_FIND_ROOT_PATH "/usr/${ZELK_CROSS_TRIPLE}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR "${ZELK_CROSS_EMULATOR};-L;/usr/${ZELK_CROSS_TRIPLE}")
