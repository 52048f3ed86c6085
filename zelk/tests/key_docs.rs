//! The README's table of key types is the one of the crate docs
//! (`zelk_core/src/doc/keys.md`), copied: the test fails when they differ,
//! and `ZELK_BLESS=1 cargo test -p zelk --test key_docs` copies it again.

mod written {
    include!(concat!(
        env!("CARGO_MANIFEST_DIR"),
        "/../zelk_sys/tests/support/written_block.rs"
    ));
}

/// The first table of a Markdown text: its lines from the first that
/// starts with `|` to the last of the run, each with its newline.
fn first_table(text: &str) -> String {
    text.lines()
        .skip_while(|line| !line.starts_with('|'))
        .take_while(|line| line.starts_with('|'))
        .map(|line| format!("{line}\n"))
        .collect()
}

#[test]
fn the_readme_holds_the_key_table_of_the_docs() {
    let docs = concat!(env!("CARGO_MANIFEST_DIR"), "/../zelk_core/src/doc/keys.md");
    let text = std::fs::read_to_string(docs).expect("reading keys.md");
    let table = first_table(&text);
    assert!(
        table.starts_with("| Key type |"),
        "keys.md starts no table of key types"
    );
    written::check_written_block(
        concat!(env!("CARGO_MANIFEST_DIR"), "/README.md"),
        "<!-- the key table of",
        "<!-- end of the key table",
        &table,
        "the key table",
    );
}
