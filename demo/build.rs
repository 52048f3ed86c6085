//! Builds the program's extensions table from the media-types list kept in
//! `data/mime.types` (Debian's `/etc/mime.types`, public domain), as a
//! build script of any crate can: zelk_build writes the table that
//! `zelk_map!` would build from the same entries, and src/media_types.rs
//! `include!`s it. The first type that the list names for an extension wins.

use std::collections::HashSet;
use std::env;
use std::fs;
use std::path::Path;

use zelk_build::MapBuilder;

const DATA: &str = "data/mime.types";

fn main() -> Result<(), Box<dyn std::error::Error>> {
    // Cargo runs this script again only when one of these changes.
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed={DATA}");

    let list = fs::read_to_string(DATA).map_err(|e| format!("reading {DATA}: {e}"))?;
    let mut by_extension = MapBuilder::new();
    let mut seen = HashSet::new();
    // A line is a media type and its extensions; `#` starts a comment.
    for line in list.lines() {
        let line = line.split('#').next().unwrap_or_default();
        let mut words = line.split_whitespace();
        let Some(media_type) = words.next() else {
            continue;
        };
        for extension in words {
            if seen.insert(extension) {
                by_extension.entry(extension, format!("{media_type:?}"));
            }
        }
    }
    let table = by_extension.build()?;
    let out = Path::new(&env::var("OUT_DIR")?).join("by_extension.rs");
    fs::write(out, table.to_string())?;
    Ok(())
}
