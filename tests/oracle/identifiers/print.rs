// Prints what classes.rs found (see there).
fn main() {
    print!("{}", classes::classes!());
}
