//! The one call into the C++ core: the keys' duplicate check, the hash
//! search and the writing of the expression.

use zelk_sys::table as sys;
use zelk_sys::{
    zelk_free, MAX_ENTRIES, STATUS_DUPLICATE, STATUS_NOT_ONE_EXPRESSION, STATUS_NO_HASH, STATUS_OK,
    STATUS_OUT_OF_MEMORY, STATUS_TOO_MANY,
};

use crate::Error;

/// The source of the table expression of `shape` over the keys encoded in
/// `request` (`count` of them), with the values' sources in `values`, entry
/// i's ending at `value_ends[i]` (none for a set).
pub(crate) fn build(
    shape: u32,
    flags: u32,
    request: &[u8],
    count: usize,
    values: &str,
    value_ends: &[usize],
) -> Result<String, Error> {
    if count as u64 > MAX_ENTRIES {
        return Err(Error::TooManyEntries { count });
    }
    // SAFETY: every pointer is valid for reads of its length during the call.
    let reply = unsafe {
        sys::zelk_table_build(
            shape,
            flags,
            request.as_ptr(),
            request.len(),
            values.as_ptr(),
            values.len(),
            value_ends.as_ptr(),
            value_ends.len(),
        )
    };
    if reply.status == STATUS_OUT_OF_MEMORY || reply.data.is_null() {
        return Err(Error::Internal {
            message: "out of memory in the C++ core".into(),
        });
    }
    // SAFETY: a reply with data holds `len` bytes of the C++ side's
    // allocation, copied here before it is freed below, once.
    let data = unsafe { std::slice::from_raw_parts(reply.data, reply.len) }.to_vec();
    // SAFETY: data and len come from this reply, which is freed only here.
    unsafe { zelk_free(reply.data, reply.len) };
    read_reply(reply.status, data, count, values, value_ends)
}

fn read_reply(
    status: u32,
    data: Vec<u8>,
    count: usize,
    values: &str,
    value_ends: &[usize],
) -> Result<String, Error> {
    let malformed = || Error::Internal {
        message: "malformed reply from the C++ core".into(),
    };
    let text = |bytes: Vec<u8>| String::from_utf8(bytes).map_err(|_| malformed());
    match status {
        STATUS_OK => text(data),
        STATUS_DUPLICATE => {
            let index = |at: usize| {
                let bytes: [u8; 8] = data.get(at..at + 8)?.try_into().ok()?;
                usize::try_from(u64::from_le_bytes(bytes)).ok()
            };
            let (Some(first), Some(second)) = (index(0), index(8)) else {
                return Err(malformed());
            };
            if first >= second || second >= count {
                return Err(malformed());
            }
            let key = text(data[16..].to_vec())?;
            Err(Error::DuplicateKey { first, second, key })
        }
        STATUS_NOT_ONE_EXPRESSION => {
            // The entry, then why its value is refused.
            let (bytes, why) = match data.as_slice() {
                [bytes @ .., why] if bytes.len() == 8 => (bytes, *why),
                _ => return Err(malformed()),
            };
            let bytes: [u8; 8] = bytes.try_into().map_err(|_| malformed())?;
            let entry = usize::try_from(u64::from_le_bytes(bytes)).map_err(|_| malformed())?;
            let end = *value_ends.get(entry).ok_or_else(malformed)?;
            let start = if entry == 0 { 0 } else { value_ends[entry - 1] };
            let value = values.get(start..end).ok_or_else(malformed)?.to_owned();
            match why {
                1 => Err(Error::NotOneExpression { entry, value }),
                2 => Err(Error::NestedTooDeep { entry, value }),
                3 => Err(Error::DocComment { entry, value }),
                _ => Err(malformed()),
            }
        }
        STATUS_NO_HASH => Err(Error::NoHash),
        STATUS_TOO_MANY => Err(Error::TooManyEntries { count }),
        _ => Err(Error::Internal {
            message: String::from_utf8_lossy(&data).into_owned(),
        }),
    }
}
