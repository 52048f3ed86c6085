// Another file included where a blob is expected: the start of a GIF image.
static ICONS: zelk::blob::Map<&str, u32> = zelk::blob::Map::new(b"GIF89a\x10\x00\x10\x00");

fn main() {
    let _ = ICONS.get("home");
}
