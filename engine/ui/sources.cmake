# sources of engine/ui
target_sources(engine PRIVATE
  ui/AdOverlay.cpp
  ui/Button.cpp
  ui/Canvas.cpp
  ui/Display.cpp
  ui/Fonts.cpp
  ui/Image.cpp
  ui/LineRenderer.cpp
  ui/NativeAlert.cpp
  ui/ParticleBurst.cpp
  ui/PicturePainter.cpp
  ui/Renderer.cpp
  ui/RendererTextures.cpp
  ui/RichText.cpp
  ui/ShapePainter.cpp
  ui/ShineEffect.cpp
  ui/SpriteRecipes.cpp
  ui/Sprites.cpp
  ui/Text.cpp
  ui/TextField.cpp
  ui/Toast.cpp
  ui/UiOverlay.cpp
  ui/UiSystem.cpp
  ui/Viewport.cpp
)
