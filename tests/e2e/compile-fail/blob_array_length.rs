// The blob of an empty set of `[u8; 3]` keys, as zelk_build writes it
// (magic number, version 2, a set, byte-array keys of length 3), included
// as a set of `[u8; 4]`: the error names both lengths.
const BLOB: &[u8] = b"\x89ZLK\r\n\x1a\n\x02\x00\x01\x01\xff\x01\x00\x00\x03\x00\x00\x00\
    \0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0";

static MAGIC: zelk::blob::Set<[u8; 4]> = zelk::blob::Set::new(BLOB);

fn main() {
    let _ = MAGIC.contains(b"GIF8");
}
