//! A program written as a build script is: `main` returns `Result` with a
//! boxed error and passes `zelk_build`'s errors on with `?`. It builds a set
//! of the string arguments and prints its source; what it prints when the
//! build fails is what a build script of that form prints.

fn main() -> Result<(), Box<dyn std::error::Error>> {
    let keys: zelk_build::SetBuilder<String> = std::env::args().skip(1).collect();
    let table = keys.build()?;
    println!("{table}");
    Ok(())
}
