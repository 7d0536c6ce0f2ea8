// The App shared library is the sum of its subsystem modules; see CMakeLists.txt.
