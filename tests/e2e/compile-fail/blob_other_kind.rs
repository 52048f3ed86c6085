// The blob of an empty map of u32 keys and u32 values, as zelk_build writes
// it (magic number, version 2, a map, u32 keys, u32 values, no entries),
// included as a map of text keys.
const BLOB: &[u8] = b"\x89ZLK\r\n\x1a\n\x02\x00\x00\x0b\x0b\x00\x00\x00\
    \0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0";

static NAMES: zelk::blob::Map<&str, u32> = zelk::blob::Map::new(BLOB);

fn main() {
    let _ = NAMES.get("seven");
}
