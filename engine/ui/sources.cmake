# sources of engine/ui
