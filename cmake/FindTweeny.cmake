# Finds the header-only tweeny easing library (Debian: libtweeny-dev), which ships no CMake
# package of its own. Defines Tweeny::Tweeny.
find_path(Tweeny_INCLUDE_DIR NAMES tweeny/tweeny.h)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Tweeny REQUIRED_VARS Tweeny_INCLUDE_DIR)
if(Tweeny_FOUND AND NOT TARGET Tweeny::Tweeny)
  add_library(Tweeny::Tweeny INTERFACE IMPORTED)
  set_target_properties(Tweeny::Tweeny PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${Tweeny_INCLUDE_DIR}")
endif()
mark_as_advanced(Tweeny_INCLUDE_DIR)
