zelk::fast::zelk_ordered_set! { 'z', 'y', 'x', 'w', 'v', 'u', 'k' }
