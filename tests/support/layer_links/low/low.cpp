// A source of the layer_links project, which the tests layers/links/* configure and never build.
