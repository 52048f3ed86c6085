// The header of an empty map of u32 keys and u32 values, as zelk_build
// wrote it before the ordered shapes, of format version 1: refused.
const BLOB: &[u8] = b"\x89ZLK\r\n\x1a\n\x01\x00\x00\x0b\x0b\x00\x00\x00\
    \0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0";

static CODES: zelk::blob::Map<u32, u32> = zelk::blob::Map::new(BLOB);

fn main() {
    let _ = CODES.get(&7);
}
