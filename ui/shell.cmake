add_library(zelmora_shell STATIC app.cpp automation.cpp modal.cpp nav.cpp options.cpp routes.cpp
  sidebar.cpp topbar.cpp)
zelmora_target(zelmora_shell)
target_include_directories(zelmora_shell PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zelmora_shell PUBLIC zelmora_pages zelmora_debug zelmora_api zelmora_theme
  zelmora_toolkit zelmora_util)
