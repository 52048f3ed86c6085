// Characters that need escaping in a URL path, in the order a reader meets them.
zelk_ordered_set! {
    ' ', '"', '#', '%', '<', '>', '?', '`', '{', '}', '\\', '^', '|', '\t', '\u{7f}', 'ü',
}
