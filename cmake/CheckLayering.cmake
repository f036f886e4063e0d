# Fails when the simulated observatory includes a window (it knows none: the
# program connects it to the windows), when the telescope subsystem includes
# a platform or simulator header, when the mount links include the
# preferences, or when the program's wiring looks a control up by its name
# instead of reaching it as a typed member.
set(bad "")
file(GLOB_RECURSE simFiles ${ROOT}/src/sim/*.h ${ROOT}/src/sim/*.cpp)
foreach(f IN LISTS simFiles)
  file(STRINGS ${f} lines REGEX "#include *\"[a-z]+/tfrm_|#include *\"ui/")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
# The telescope subsystem declares the serial, port-line and driver
# interfaces it uses; src/platform implements them and the program hands
# them over.
file(GLOB_RECURSE telescopeFiles ${ROOT}/src/telescope/*.h ${ROOT}/src/telescope/*.cpp)
foreach(f IN LISTS telescopeFiles)
  file(STRINGS ${f} lines REGEX "#include *\"(platform|sim)/")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
# The mount links see the preferences only as the plain settings they fill.
foreach(f mount.h mount_links.h mount_links.cpp lx200_link.h lx200_link.cpp)
  file(STRINGS ${ROOT}/src/telescope/${f} lines REGEX "#include *\"telescope/tfrm_pref.h\"")
  if(lines)
    list(APPEND bad "src/telescope/${f}: ${lines}")
  endif()
endforeach()
file(GLOB_RECURSE programFiles ${ROOT}/src/program/*.h ${ROOT}/src/program/*.cpp)
foreach(f IN LISTS programFiles)
  file(STRINGS ${f} lines REGEX "FindControl|FindAs<|FindWindow\\(|->Find\\(|\\.Find\\(\"")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "Layering broken:\n${bad}")
endif()
