// A block of a document that a test writes from the code's own tables, such
// as the key kinds' numbers in the blob format's page (included with
// `include!` by the tests of the crates whose documents hold one).

include!("blessing.rs");

/// Checks that the lines of the file at `path` between the line holding
/// `start` and the next line holding `end` are `expected`; under
/// `ZELK_BLESS=1` writes them instead. `what` names the block in the
/// failure, which says how to rewrite it.
pub fn check_written_block(path: &str, start: &str, end: &str, expected: &str, what: &str) {
    let text = std::fs::read_to_string(path).unwrap_or_else(|e| panic!("reading {path}: {e}"));
    let open = text
        .find(start)
        .and_then(|at| text[at..].find('\n').map(|n| at + n + 1))
        .unwrap_or_else(|| panic!("{path} has no line with {start:?} before {what}"));
    let close = text[open..]
        .find(end)
        .map(|n| open + text[open..n + open].rfind('\n').map_or(0, |m| m + 1))
        .unwrap_or_else(|| panic!("{path} has no line with {end:?} after {what}"));
    let held = &text[open..close];
    if held == expected {
        return;
    }
    if blessing() {
        let written = format!("{}{expected}{}", &text[..open], &text[close..]);
        std::fs::write(path, written).unwrap_or_else(|e| panic!("writing {path}: {e}"));
        return;
    }
    panic!(
        "{what} in {path} is stale (rewrite it with ZELK_BLESS=1):\n--- held\n{held}--- expected\n{expected}"
    );
}
