// The first ten bytes of a blob: its magic number and its version, and no
// more. A blob cut short is refused when the crate compiles.
static WORDS: zelk::blob::Set<&str> = zelk::blob::Set::new(b"\x89ZLK\r\n\x1a\n\x02\x00");

fn main() {
    let _ = WORDS.contains("word");
}
