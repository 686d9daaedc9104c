// The text of a thrown value for a message to the user: the error's message
// or the thrown text, else `fallback` (for nothing, or an empty text).
export const messageOf = (e, fallback = 'unknown error') => String((e && e.message) || e || fallback);
