# tests of engine/ui
list(APPEND ENGINE_TEST_SOURCES
  ui/AdOverlayTest.cpp
  ui/CanvasTest.cpp
  ui/DisplayTest.cpp
  ui/OverlayTest.cpp
  ui/RendererTest.cpp
  ui/RichTextTest.cpp
  ui/SpritesTest.cpp
  ui/TextFieldTest.cpp
  ui/UiInputTest.cpp
)
