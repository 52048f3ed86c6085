zelk::fast::zelk_set! { "red", "green", "blue", "cyan", "magenta", "yellow", "black", }
