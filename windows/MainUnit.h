// placeholder, replaced by the window's module
