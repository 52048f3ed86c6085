zelk_macros::zelk_map!(
    b"" => 0u8,
    b"a" => 1u8,
    b"\x00\xff" => 2u8,
    br"raw\bytes" => 3u8,
    b"seven b" => 4u8,
    b"eight by" => 5u8,
)
