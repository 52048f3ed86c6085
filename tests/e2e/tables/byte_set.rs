// Magic numbers at the start of common file formats.
zelk_set! {
    b"\x89PNG",
    b"GIF8",
    b"%PDF",
    b"PK\x03\x04",
    br"\x7fELF",
    b"\x7fELF",
    b"\xff\xd8\xff\xe0",
    b"",
}
